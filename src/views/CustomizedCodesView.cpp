/*
 * Shows code fields as text and stores them as numeric attributes of the profile's setting item.
 * CustomizedCodes supplies the field list, the typing filter and the conversion both ways; the
 * page owns the editors and decides when to write. Typed text waits under Qt's modified flag until
 * commit writes it, on Return, on a focus change or from CommitEdits. Editors and field
 * descriptions share one index, so both lists must keep the same order.
 */
#include "views/CustomizedCodesView.h"

#include "platform/CKivoCPSException.h"
#include "platform/StringTable.h"
#include "profile/ProfileParts.h"
#include "views/ProfileEditSession.h"
#include "views/TextFields.h"

#include <QEvent>
#include <QLabel>
#include <QLineEdit>

namespace kivo {

CustomizedCodesView::CustomizedCodesView(ProfileEditSession& session, int kind, CustomizedCodes::Kind codes, QWidget* parent)
    : CBaseView(session, kind, parent), m_codes(codes, session.decimalSeparator())
{
    addTitle(m_codes.titleId());
    for (const CustomizedCodes::Field& f : m_codes.fields()) {
        auto* edit = new QLineEdit;
        edit->setMaxLength(m_codes.maxLength());
        edit->setFixedWidth(fontMetrics().horizontalAdvance(QLatin1Char('0')) * 10);
        addRow(f.labelId, new QLabel, f.editId, edit);
        m_fields << edit;
        // textEdited is emitted for the user's typing but not for setText, so values put in by
        // showStored do not start this handler.
        connect(edit, &QLineEdit::textEdited, this, [this, edit] {
            TextFields::applyFilter(edit, m_codes.filter(edit->text(), edit->selectionStart(), edit->cursorPosition()));
        });
        connect(edit, &QLineEdit::returnPressed, this, [this, i = int(m_fields.size() - 1)] { commit(i); });
    }
}

void CustomizedCodesView::LoadRes()
{
    const StringTable& strings = StringTable::Process();
    label(m_codes.titleId())->setText(strings.LoadString(m_codes.titleCaption()));
    for (const CustomizedCodes::Field& f : m_codes.fields())
        setLabelText(f.labelId, strings.LoadString(f.caption));
}

void CustomizedCodesView::LoadData()
{
    ApplyVisibleSetting(QString::fromLatin1(identity().ruleSetName));
    for (int i = 0; i < m_fields.size(); ++i)
        showStored(i);
}

void CustomizedCodesView::showStored(int index)
{
    const CDataItem setting = ProfileParts::part(root(), QStringLiteral("setting"));
    const QString attribute = CustomizedCodes::attribute(m_codes.fields().at(index));
    // setText also clears the modified flag, so a freshly shown value does not count as a pending
    // edit.
    field(index)->setText(m_codes.text(ProfileParts::number(setting, attribute)));
}

bool CustomizedCodesView::commit(int index)
{
    QLineEdit* edit = field(index);
    // Return clears the flag through a successful commit, so the focus change that follows stops
    // here without a second write.
    if (!edit->isModified())
        return true;
    const CustomizedCodes::Field& f = m_codes.fields().at(index);
    bool accepted = false;
    if (const auto value = m_codes.value(edit->text())) {
        try {
            ProfileEditSession::EditGroup step(session(), label(f.labelId)->text(), {kind(), 0});
            const CDataItem setting = ProfileParts::part(root(), QStringLiteral("setting"));
            // A value equal to the stored one gives Unchanged and counts as accepted. Quiet leaves
            // the refusal message to this page.
            accepted = session().setAttribute(setting, CustomizedCodes::attribute(f), qint32(*value),
                                              ProfileEditSession::Refusal::Quiet) != ProfileEditSession::Write::Refused;
            if (accepted && m_codes.kind() == CustomizedCodes::DPL)
                edit->setText(m_codes.text(*value));
        } catch (const CKivoCPSException& e) {
            session().showException(e); // in place of the page's refusal
            TextFields::refocus(edit);
            return false;
        }
    }
    // Text without a value and a refused write both end here. The modified flag stays set, so a
    // later commit tries again.
    if (!accepted) {
        session().showMessage(m_codes.invalidMessage());
        TextFields::refocus(edit);
        return false;
    }
    edit->setModified(false);
    return true;
}

bool CustomizedCodesView::CommitEdits()
{
    for (int i = 0; i < m_fields.size(); ++i)
        if (!commit(i))
            return false;
    return true;
}

bool CustomizedCodesView::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::FocusOut) {
        const int index = int(m_fields.indexOf(static_cast<QLineEdit*>(watched)));
        // Focus that went outside the page leaves the edit pending for CommitEdits.
        if (index >= 0 && TextFields::focusStayedOn(this))
            commit(index);
    }
    return CBaseView::eventFilter(watched, event);
}

} // namespace kivo
