/*
 * Streams the output record to and from QDataStream in one fixed field order. It also registers
 * the record and these operators with Qt's meta-type system, so a QVariant holding it can be
 * streamed.
 */
#include "analogoutputparameter.h"

QDataStream& operator<<(QDataStream& s, const AnalogOutputParameter& p)
{
    // sensorTypes and outputType are not written, so they keep their defaults after a read; reader
    // and writer must list the fields in the same order.
    s << p.name << p.scaleType << p.rangeMin << p.rangeMax << p.outputMin << p.outputMax << p.gain << p.offset
      << p.lowerBound << p.upperBound << p.error << p.underrange << p.overrange;
    return s;
}

QDataStream& operator>>(QDataStream& s, AnalogOutputParameter& p)
{
    // Read into a copy, so a short stream leaves the record as it was.
    AnalogOutputParameter r = p;
    s >> r.name >> r.scaleType >> r.rangeMin >> r.rangeMax >> r.outputMin >> r.outputMax >> r.gain >> r.offset >>
        r.lowerBound >> r.upperBound >> r.error >> r.underrange >> r.overrange;
    if (s.status() == QDataStream::Ok)
        p = r;
    return s;
}

void AnalogOutputParameter::registerMetaType()
{
    qRegisterMetaType<AnalogOutputParameter>("AnalogOutputParameter");
    qRegisterMetaTypeStreamOperators<AnalogOutputParameter>("AnalogOutputParameter");
}
