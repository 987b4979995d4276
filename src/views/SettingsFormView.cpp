/*
 * Builds a page of settings widgets from a form description and writes the user's changes back
 * through it. Lists and check boxes write from their own signals; text and digit fields go through
 * commitText on Return, on focus loss within the page or from CommitEdits. The password pair is
 * judged by PasswordPair, whose step finishPassword carries out. These writes meet in act(), which
 * groups them as one undo step and shows the stored value again. m_passwordCheck, off until
 * LoadData succeeds, keeps the pair from being checked while a message is up.
 */
#include "views/SettingsFormView.h"

#include "platform/CKivoCPSException.h"
#include "platform/StringTable.h"
#include "views/ProfileEditSession.h"
#include "views/TextFields.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QLabel>
#include <QLineEdit>

namespace kivo {

namespace {

using C = SettingsForm::Control;
constexpr int ListCharacters = 18;

} // namespace

SettingsFormView::SettingsFormView(ProfileEditSession& session, int kind, const SettingsForm& form, QWidget* parent)
    : CBaseView(session, kind, parent), m_form(form), m_frontend(session)
{
    addTitle(form.titleId);
    const int fieldWidth = fontMetrics().horizontalAdvance(QLatin1Char('M')) * 12;
    // The handlers below keep a reference to c, so the form and its list of controls must outlive
    // the page and stay unchanged.
    for (const C& c : form.controls) {
        if (c.heading)
            addHeading(c.heading);
        QWidget* field = nullptr;
        switch (c.kind) {
        case SettingsForm::List: {
            auto* list = new QComboBox;
            // The width follows the minimum length, not the items, so long texts added in LoadRes
            // don't widen the page.
            list->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
            list->setMinimumContentsLength(ListCharacters);
            // activated, like clicked and textEdited below, comes only from the user, so
            // showStored can set values without starting a write.
            connect(list, &QComboBox::activated, this, [this, &c](int position) {
                act(c, [&] { return SettingsForm::choose(root(), c, position, m_frontend); });
            });
            field = list;
            break;
        }
        case SettingsForm::Check: {
            auto* box = new QCheckBox;
            connect(box, &QCheckBox::clicked, this, [this, &c](bool on) {
                act(c, [&] { return SettingsForm::setChecked(root(), c, on, m_frontend); });
            });
            field = box;
            break;
        }
        case SettingsForm::Text:
        case SettingsForm::Digits:
        case SettingsForm::Password: {
            auto* line = new QLineEdit;
            line->setMaxLength(c.maxLength);
            line->setMinimumWidth(fieldWidth);
            if (c.kind != SettingsForm::Text) {
                connect(line, &QLineEdit::textEdited, this, [this, line] {
                    TextFields::applyFilter(line, NumericFilter::apply(line->text(), line->selectionStart(), line->cursorPosition(),
                                                                       this->session().decimalSeparator(), false, 2));
                });
            }
            // The first password control met becomes m_password, the next one m_confirmation.
            // Neither commits on Return, since one field alone can't be stored.
            if (c.kind == SettingsForm::Password) {
                // masked, never copied out, and no input method sees the digits
                line->setEchoMode(QLineEdit::Password);
                (m_password ? m_confirmation : m_password) = line;
            } else {
                connect(line, &QLineEdit::returnPressed, this, [this, &c] { commitText(c); });
            }
            field = line;
            break;
        }
        }
        addRow(c.labelId, new QLabel, c.fieldId, field, c.kind == SettingsForm::Check ? Qt::AlignLeft : Qt::Alignment());
    }
}

QLineEdit* SettingsFormView::edit(int fieldId) const { return qobject_cast<QLineEdit*>(control(fieldId)); }

// Null for a field outside the pair, which is how eventFilter tells password fields from ordinary
// ones.
QLineEdit* SettingsFormView::otherPassword(const QLineEdit* field) const
{
    return field == m_password ? m_confirmation : field == m_confirmation ? m_password : nullptr;
}

void SettingsFormView::LoadRes()
{
    const StringTable& strings = StringTable::Process();
    label(m_form.titleId)->setText(strings.LoadString(m_form.titleCaption));
    for (const C& c : m_form.controls) {
        setLabelText(c.labelId, strings.LoadString(c.caption));
        if (c.heading)
            setLabelText(c.heading, strings.LoadString(c.headingCaption));
        // The lists must be filled before LoadData, because selecting a position in an empty list
        // has no effect.
        if (auto* list = qobject_cast<QComboBox*>(control(c.fieldId)))
            list->addItems(m_form.itemTexts(c));
    }
}

void SettingsFormView::LoadData()
{
    try {
        // Visibility is settled first, as the loop below reads only the controls that are shown.
        for (int id : m_form.hiddenByLimits(root()))
            setControlHidden(id, true);
        ApplyVisibleSetting(QString::fromLatin1(identity().ruleSetName));
        // a hidden control's attribute may be absent (a repeater's settings on other models)
        for (const C& c : m_form.controls)
            if (isControlShown(c.fieldId))
                showStored(c);
    } catch (CKivoCPSException& e) {
        // Caught by non-const reference so that the added context travels on with the rethrown
        // exception.
        e.addContext("SettingsFormView::LoadData", __LINE__, QString());
        throw;
    }
    m_passwordCheck = true;
}

void SettingsFormView::showStored(const C& c)
{
    QWidget* w = control(c.fieldId);
    if (auto* list = qobject_cast<QComboBox*>(w))
        list->setCurrentIndex(m_form.position(root(), c));
    else if (auto* box = qobject_cast<QCheckBox*>(w))
        box->setChecked(m_form.isChecked(root(), c));
    else if (auto* line = qobject_cast<QLineEdit*>(w))
        line->setText(m_form.text(root(), c)); // clears the edited mark
}

template <class F>
bool SettingsFormView::act(const C& c, F&& change)
{
    // Stays false when change() throws, so an exception counts as a refusal. The group ends before
    // the handler shows the message, as step is destroyed on leaving the try block.
    bool accepted = false;
    try {
        ProfileEditSession::EditGroup step(session(), label(c.labelId)->text(), {kind(), 0});
        accepted = change();
    } catch (const CKivoCPSException& e) {
        session().showException(e);
    }
    try {
        // After a refusal this puts the stored value back; after an accepted text it also clears
        // the edited mark, so the next focus loss doesn't write again. An accepted password is
        // left as typed.
        if (!accepted || c.kind != SettingsForm::Password)
            showStored(c);
    } catch (const CKivoCPSException& e) {
        session().showException(e);
    }
    return accepted;
}

bool SettingsFormView::commitText(const C& c)
{
    QLineEdit* line = edit(c.fieldId);
    if (!line->isModified() || !isControlShown(c.fieldId))
        return true;
    // Kept aside because act() overwrites the field with the stored value when the change is
    // refused.
    const QString typed = line->text();
    if (act(c, [&] { return SettingsForm::commitText(root(), c, typed, m_frontend); }))
        return true;
    line->setText(typed); // what was refused stays, to be mended
    // setText cleared the mark; without it the next commit would skip the refused text and report
    // success.
    line->setModified(true);
    TextFields::refocus(line);
    return false;
}

bool SettingsFormView::leavePassword(QLineEdit* left, bool toOther)
{
    QLineEdit* other = otherPassword(left);
    if (!m_passwordCheck || !other || !isControlShown(m_form.controls.first().fieldId))
        return true;
    return finishPassword(PasswordPair::onLeave(left->text(), other->text(), toOther, left->isModified(),
                                                left->isModified() || other->isModified()),
                          left);
}

bool SettingsFormView::finishPassword(PasswordPair::Step step, QLineEdit* left)
{
    using Step = PasswordPair::Step;
    // Showing a message can move the focus, which would start the check again from eventFilter
    // while this one is still running.
    const auto message = [this](int number) {
        m_passwordCheck = false;
        session().showMessage(number);
        m_passwordCheck = true;
    };
    switch (step) {
    case Step::None:
    case Step::Wait: return true;
    case Step::TooShort:
        message(212);
        TextFields::refocus(left);
        return false;
    case Step::Mismatch:
        // A typo: both fields start again and the stored password stays until a pair matches.
        m_password->clear();
        m_confirmation->clear();
        // With the marks gone, CommitEdits takes the emptied pair as untouched instead of judging
        // it again.
        m_password->setModified(false);
        m_confirmation->setModified(false);
        message(228);
        TextFields::refocus(m_password);
        return false;
    case Step::Store:
    case Step::StoreEmpty: break;
    }
    // The pair is stored through the form's first control, so a form with a password must list it
    // first.
    const C& c = m_form.controls.first();
    const QString text = step == Step::Store ? left->text() : QString();
    m_passwordCheck = false;
    const bool stored = act(c, [&] { return SettingsForm::commitText(root(), c, text, m_frontend); });
    m_passwordCheck = true;
    // act() has shown the stored value again by now; both fields are emptied so that the pair is
    // typed anew.
    if (!stored) {
        m_password->clear();
        m_confirmation->clear();
        TextFields::refocus(m_password);
        return false;
    }
    m_password->setModified(false);
    m_confirmation->setModified(false);
    return true;
}

bool SettingsFormView::CommitEdits()
{
    // Stops at the first refused field, which keeps its text and gets the focus; later fields and
    // the password pair are not tried.
    for (const C& c : m_form.controls)
        if ((c.kind == SettingsForm::Text || c.kind == SettingsForm::Digits) && !commitText(c))
            return false;
    if (!m_password || !(m_password->isModified() || m_confirmation->isModified()))
        return true;
    if (!m_passwordCheck || !isControlShown(m_form.controls.first().fieldId))
        return true;
    // Picks the field to return to if the pair is too short. With four digits required, "1234" and
    // "12" lead to the confirmation, while "12" and an empty confirmation lead to the password.
    const bool confirmationShort = m_confirmation->text().size() >= 1 && m_confirmation->text().size() < PasswordPair::Length;
    return finishPassword(PasswordPair::onFinish(m_password->text(), m_confirmation->text()),
                          confirmationShort ? m_confirmation : m_password);
}

bool SettingsFormView::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::FocusOut && TextFields::focusStayedOn(this)) {
        auto* line = qobject_cast<QLineEdit*>(watched);
        if (line && otherPassword(line)) {
            // focusWidget() already names the control gaining the focus here, so moving to the
            // partner field can be told from leaving the pair.
            leavePassword(line, QApplication::focusWidget() == otherPassword(line));
        } else if (line) {
            for (const C& c : m_form.controls)
                if (control(c.fieldId) == line)
                    commitText(c);
        }
    }
    // The event is passed on even after a refusal; the focus comes back through refocus, not by
    // blocking the event.
    return CBaseView::eventFilter(watched, event);
}

} // namespace kivo
