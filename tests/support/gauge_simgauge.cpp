/*
 * Connects a GaugeModel to the simulator as one gauge. Each parsed V1 or V2 request is rebuilt as
 * a GaugeFrame and answered by the model, and the model's GaugeAnswer is mapped onto a SimAnswer.
 * A baud-rate write that the model answers with data is only remembered during handling.
 * afterAnswer applies it to both the model and this gauge, so the acknowledgement still goes out
 * at the old speed.
 */
#include "gauge_simgauge.h"

ModelSimGauge::ModelSimGauge(std::shared_ptr<GaugeModel> model, int baud)
    : SimGauge(model->type(), model->address(), baud), model_(std::move(model))
{
}

SimAnswer ModelSimGauge::toSim(const GaugeFrame& f, const GaugeAnswer& a)
{
    switch (a.kind) {
    case GaugeAnswer::Silent:
        return SimAnswer::silent();
    case GaugeAnswer::V1Error:
        // The error reply carries a command character other than the request's: 'F' for an 'E'
        // request and 'E' for any other.
        return SimAnswer::v1OtherCommand(f.v1cmd == 'E' ? 'F' : 'E', a.payload);
    case GaugeAnswer::V2Error:
        return SimAnswer::v2Error(a.payload);
    case GaugeAnswer::BadChecksum:
        return SimAnswer::damaged(a.payload);
    case GaugeAnswer::Data:
        break;
    }
    return SimAnswer::reply(a.payload);
}

SimAnswer ModelSimGauge::handleV1(const SimV1Request& r)
{
    GaugeFrame f;
    f.address = r.address;
    f.v1cmd = r.cmd;
    f.data = r.data;
    return toSim(f, model_->handle(f));
}

SimAnswer ModelSimGauge::handleV2(const SimV2Request& r)
{
    GaugeFrame f;
    f.v2 = true;
    f.address = r.address;
    f.access = r.access;
    f.cmd = r.cmd;
    f.data = r.data;
    const GaugeAnswer a = model_->handle(f);
    // Only a write (access 2) of BR that gets a data answer arms a switch; a payload that is not a
    // number gives 0, which afterAnswer ignores.
    if (f.cmd == "BR" && f.access == 2 && a.kind == GaugeAnswer::Data)
        pendingBaud_ = a.payload.toInt();
    return toSim(f, a);
}

void ModelSimGauge::afterAnswer()
{
    // exchange(0) consumes the rate, so later answers do not switch again.
    const int baud = pendingBaud_.exchange(0);
    if (baud > 0) {
        model_->setBaudrate(baud);
        setBaud(baud);
    }
}

std::shared_ptr<GaugeModel> addModelGauge(GaugeSimulator& sim, std::shared_ptr<GaugeModel> model, int baud)
{
    sim.addGauge(std::unique_ptr<SimGauge>(new ModelSimGauge(model, baud)));
    return model;
}
