/*
 * Shows the radio's data as a column of label and read-only field pairs. One table drives both the
 * building of the rows and their captions, while the values are read from the profile in LoadData.
 * The rule set decides which rows are visible, and it must be applied before any value is fetched.
 */
#include "views/CRadioInfoView.h"

#include "platform/CKivoCPSException.h"
#include "platform/StringTable.h"
#include "profile/RadioInformation.h"
#include "views/ProfileEditSession.h"

#include <QLabel>
#include <QLineEdit>

namespace kivo {

namespace {

enum {
    Title = 1013,
    RegionLabel = 1001, RegionField = 1066,
    SerialLabel = 1002, SerialField = 1011,
    FirmwareLabel = 1003, FirmwareField = 1012,
    CodeplugLabel = 1004, CodeplugField = 1014,
    RangeLabel = 1005, RangeField = 1015,
    RxRangeLabel = 1008, RxRangeField = 1018,
    TxRangeLabel = 1007, TxRangeField = 1017,
    ChannelsLabel = 1006, ChannelsField = 1016,
};

// One line of the page: the control numbers of label and field, and the string number of the
// caption. A new row needs an entry in kRows and one in the LoadData list.
struct Row {
    int labelId, fieldId, text;
};
constexpr Row kRows[] = {
    {RegionLabel, RegionField, 152}, {SerialLabel, SerialField, 153}, {FirmwareLabel, FirmwareField, 154},
    {CodeplugLabel, CodeplugField, 155}, {RangeLabel, RangeField, 156}, {RxRangeLabel, RxRangeField, 490},
    {TxRangeLabel, TxRangeField, 489}, {ChannelsLabel, ChannelsField, 157},
};

} // namespace

CRadioInfoView::CRadioInfoView(ProfileEditSession& session, QWidget* parent) : CBaseView(session, RadioInfoPage, parent)
{
    addTitle(Title);
    for (const Row& row : kRows) {
        auto* field = new QLineEdit;
        field->setReadOnly(true);
        QPalette p = field->palette(); // read only, and looking it
        p.setColor(QPalette::Base, QColor(0xf2, 0xf2, 0xf2));
        field->setPalette(p);
        // Wide enough for 26 digits in the current font.
        field->setMinimumWidth(fontMetrics().horizontalAdvance(QLatin1Char('0')) * 26);
        addRow(row.labelId, new QLabel, row.fieldId, field);
    }
}

void CRadioInfoView::LoadRes()
{
    const StringTable& strings = StringTable::Process();
    label(Title)->setText(strings.LoadString(151));
    for (const Row& row : kRows)
        setLabelText(row.labelId, strings.LoadString(row.text));
}

void CRadioInfoView::LoadData()
{
    try {
        // Has to come first, because isControlShown below depends on the visibility set here.
        ApplyVisibleSetting(QString::fromLatin1(identity().ruleSetName));
        // a hidden range is not read: only repeater profiles carry the separate ranges
        const bool separate = isControlShown(RxRangeField) || isControlShown(TxRangeField);
        const RadioInformation info = RadioInformation::of(root(), session().decimalSeparator(), separate);
        // The pointers refer to members of info, which lives until the method returns, so no text
        // is copied into the list.
        const std::pair<int, const QString*> fields[] = {
            {RegionField, &info.regionCode}, {SerialField, &info.serial}, {FirmwareField, &info.firmware},
            {CodeplugField, &info.codeplug}, {RangeField, &info.range}, {RxRangeField, &info.receiveRange},
            {TxRangeField, &info.transmitRange}, {ChannelsField, &info.maxChannels}};
        for (const auto& [id, text] : fields)
            if (isControlShown(id))
                static_cast<QLineEdit*>(control(id))->setText(*text);
    } catch (CKivoCPSException& e) {
        // Adds this method to the exception's context and passes it on; the caller has to handle
        // it.
        e.addContext("CRadioInfoView::LoadData", __LINE__, QString());
        throw;
    }
}

} // namespace kivo
