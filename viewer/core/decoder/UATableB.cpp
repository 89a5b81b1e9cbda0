// The Table B subset of the upper-air decoder: the elements it reads outside the templates,
// in the order whose indexes the expanded descriptor list holds.

#include "decoder/UAReport.h"

#include "BufrElements.h"

namespace {

struct Row {
    // Held by reference, so the referenced element must outlive the row; the rows below refer to
    // the BufrEl constants.
    const BufrElement& element;
    const char* name; // the label of the report text
    const char* unit;
    tDescriptorRefRec::Target field;
};

// Splits the packed descriptor into F (top 2 bits), X (next 6 bits) and Y (low 8 bits). For
// example, 0xC934 gives F = 0xC934 >> 14 = 3, X = 0xC9 & 0x3F = 9 and Y = 0x34 = 52, which is
// 3-09-052.
tDescriptorRefRec entry(const Row& r)
{
    const BufrElement& e = r.element;
    tDescriptorRefRec t;
    t.F = uint8_t(e.descriptor >> 14);
    t.X = uint8_t(e.descriptor >> 8 & 0x3F);
    t.Y = uint8_t(e.descriptor);
    t.Name = QString::fromUtf8(r.name);
    t.Unit = QString::fromUtf8(r.unit);
    // Kind is 1 for character, 2 for code or flag and 0 for numeric; Element() maps the same
    // numbers back, so the two must stay in step.
    t.Kind = e.isCharacter() ? 1 : e.isCodeOrFlag() ? 2 : 0;
    t.Scale = e.scale;
    t.Reference = e.reference;
    t.Width = e.width;
    t.Field = r.field;
    return t;
}

} // namespace

// Rebuilds a BufrElement from the stored fields. Name and unit are left empty because the record
// keeps its own Name and Unit. Any Kind other than 1 or 2 is read as numeric.
BufrElement tDescriptorRefRec::Element() const
{
    const BufrKind kind = Kind == 1   ? BufrKind::Character
                          : Kind == 2 ? BufrKind::CodeOrFlag
                                      : BufrKind::Numeric;
    return {BufrDescriptor(F, X, Y), "", "", Width, Scale, Reference, kind};
}

// The table is built on the first call and kept in a function-local static, so later calls return
// the same vector. Its indexes follow the row order below, so inserting or reordering rows shifts
// every index after the change.
const std::vector<tDescriptorRefRec>& UATableB()
{
    using R = tUAReport;
    static const std::vector<tDescriptorRefRec> table = [] {
        const Row rows[] = {
            {BufrEl::SerialNumber, "Серийный номер радиозонда", "", &R::SerialNumber},
            {BufrEl::AscensionNumber, "Номер наблюдения", "", &R::AscensionNumber},
            {BufrEl::ReleaseNumber, "Номер зондирования", "", &R::ReleaseNumber},
            {BufrEl::Observer, "Идентификация наблюдателей", "", &R::ObserverId},
            {BufrEl::Completeness, "Конфигурация радиозонда", "", &R::SondeConfiguration},
            {BufrEl::Configuration, "Конфигурация подвески радиозонда", "",
             &R::SuspensionConfiguration},
            {BufrEl::HumidityCorrection, "Алгоритм поправок для измерений влажности ", "",
             &R::HumidityCorrection},
            {BufrEl::GroundSystem, "Наземная система приема сигналов радиозондов", "",
             &R::GroundSystem},
            {BufrEl::Frequency, "Несущая частота", "Гц", &R::Frequency},
            {BufrEl::BalloonManufacturer, "Производитель радиозондовой оболочки", "",
             &R::BalloonMaker},
            {BufrEl::BalloonType, "Тип оболочки", "", &R::BalloonType},
            {BufrEl::BalloonWeight, "Масса оболочки", "кг", &R::BalloonWeight},
            {BufrEl::Gas, "Газ для наполнения оболочки", "", &R::GasType},
            {BufrEl::AmountOfGas, "Количество газа используемого в радиозондовой оболочке", "кг",
             &R::GasAmount},
            {BufrEl::TrainLength, "Длина подвеса к оболочке", "м", &R::TrainLength},
            {BufrEl::PressureSensor, "Тип датчика давления", "", &R::PressureSensor},
            {BufrEl::TemperatureSensor, "Тип датчика температуры", "", &R::TemperatureSensor},
            {BufrEl::HumiditySensor, "Тип датчика влажности", "", &R::HumiditySensor},
            {BufrEl::AntennaHeight, "Высота антенны над основанием опоры", "м", &R::AntennaHeight},
            {BufrEl::Radome, "Радиопрозрачное укрытие", "", &R::Radome},
            {BufrEl::GeopotentialMethod, "Метод определения геопотенциальной высоты", "",
             &R::GeopotentialMethod},
            {BufrEl::Height, "Высота", "м", &R::MetadataHeight},
            {BufrEl::Software, "ПО, версия", "", &R::SoftwareVersion},
            {BufrEl::AzimuthCorrection, "Поправка к ориентации по азимуту", "°",
             &R::AzimuthCorrection},
            {BufrEl::ElevationCorrection, "Поправка к ориентации по углу места", "°",
             &R::ElevationCorrection},
            {BufrEl::TerminationReason, "Причина прекращения выпуска", "", &R::TerminationReason},
            {BufrEl::BalloonShelter, "Наполнительная", "", &R::ShelterType},
        };
        // Each row is converted in turn, so the index of a record equals the position of its row.
        std::vector<tDescriptorRefRec> t;
        for (const Row& r : rows)
            t.push_back(entry(r));
        return t;
    }();
    return table;
}
