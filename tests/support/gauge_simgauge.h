#pragma once
// Plugs a GaugeModel into the simulator line as one SimGauge.

#include "gauge_models.h"
#include "gaugesim.h"

#include <memory>

class ModelSimGauge : public SimGauge
{
public:
    // baud 0: listens at any line speed until a baud-rate switch fixes one.
    explicit ModelSimGauge(std::shared_ptr<GaugeModel> model, int baud = 0);

    SimAnswer handleV1(const SimV1Request& request) override;
    SimAnswer handleV2(const SimV2Request& request) override;
    void afterAnswer() override;

    GaugeModel& model() { return *model_; }

private:
    static SimAnswer toSim(const GaugeFrame& f, const GaugeAnswer& a);

    std::shared_ptr<GaugeModel> model_;
    std::atomic<int> pendingBaud_{0};
};

// Adds a model gauge to the simulator and returns the model.
std::shared_ptr<GaugeModel> addModelGauge(GaugeSimulator& sim, std::shared_ptr<GaugeModel> model, int baud = 0);
