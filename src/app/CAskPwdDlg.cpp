/*
 * Asks for a short numeric password with a masked field. The field itself keeps out anything but
 * digits, so accepting needs no further check here, and the caller reads the text once the dialog
 * has ended.
 */
#include "app/CAskPwdDlg.h"

#include "app/UiText.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QVBoxLayout>

namespace kivo::app {

CAskPwdDlg::CAskPwdDlg(const QString& label, QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("CAskPwdDlg"));
    setWindowTitle(UiText::text(380));
    // An empty label selects the standard prompt.
    auto* text = new QLabel(label.isEmpty() ? UiText::text(379) : label, this);
    UiText::name(text, QStringLiteral("1074"), text->text());
    m_field = new QLineEdit(this);
    UiText::name(m_field, QStringLiteral("1016"), text->text());
    m_field->setEchoMode(QLineEdit::Password);
    m_field->setMaxLength(MaxDigits);
    // The 4 in the pattern has to stay equal to MaxDigits. The pattern also matches an empty
    // field, so OK can return an empty password.
    m_field->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]{0,4}")), m_field));
    text->setBuddy(m_field);
    auto* ok = new QPushButton(UiText::text(140), this);
    UiText::name(ok, QStringLiteral("1041"), ok->text());
    // Enter in the field then accepts the dialog.
    ok->setDefault(true);
    auto* cancel = new QPushButton(UiText::text(141), this);
    UiText::name(cancel, QStringLiteral("1065"), cancel->text());
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(ok);
    buttons->addWidget(cancel);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(text);
    layout->addWidget(m_field);
    layout->addLayout(buttons);
    m_field->setFocus();
}

// Cancelling does not clear the field, so the dialog result has to be checked first.
QString CAskPwdDlg::password() const { return m_field->text(); }

} // namespace kivo::app
