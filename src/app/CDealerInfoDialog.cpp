/*
 * Edits three texts side by side and stores them together on OK. Texts use LF while in the fields
 * and CR LF when stored, and the length limit counts the stored form. Each field gets its limit
 * when it is made, before its text is loaded, so loaded texts pass through the limit as well. The
 * dialog closes on OK only if storing succeeds.
 */
#include "app/CDealerInfoDialog.h"

#include "app/UiText.h"

#include <QDialogButtonBox>
#include <QGridLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace kivo::app {

namespace {

// Lines separated by CR LF in the hive, by LF in the field.
QString toField(QString text) { return text.replace(QStringLiteral("\r\n"), QStringLiteral("\n")); }
// Expects bare LF, as the fields deliver it; an existing CR LF would become CR CR LF.
QString fromField(QString text) { return text.replace(u'\n', QStringLiteral("\r\n")); }

// What a field's text takes in the hive: each line break is stored as CR LF.
int storedLength(const QString& text) { return int(text.size() + text.count(u'\n')); }

// A field that takes at most max characters as stored, whether typed or pasted, so that the dialog
// always opens again what it stored.
void limitLength(QPlainTextEdit* field, int max)
{
    // Example with a limit of 250: pasting "a", a line break and "bc" into a text that stores 248
    // makes 253. Dropping c and b leaves 251; the line break counts twice, so dropping it gives
    // 249 and only "a" stays.
    QObject::connect(field, &QPlainTextEdit::textChanged, field, [field, max] {
        QString kept = field->toPlainText();
        if (storedLength(kept) <= max)
            return;
        // Drop what was just typed or pasted: the characters before the caret.
        int from = field->textCursor().position();
        while (from > 0 && storedLength(kept) > max)
            kept.remove(--from, 1);
        // With the caret at the start there is nothing before it to drop, so the end of the text
        // is cut instead.
        if (storedLength(kept) > max)
            kept.truncate(max);
        // Without the block, setPlainText() would signal a change and run this handler again from
        // within itself.
        QSignalBlocker block(field);
        field->setPlainText(kept);
        QTextCursor cursor = field->textCursor();
        // setPlainText() put the caret at the start; it returns to where the dropping stopped.
        cursor.setPosition(qMin(from, int(kept.size())));
        field->setTextCursor(cursor);
    });
}

} // namespace

CDealerInfoDialog::CDealerInfoDialog(RegistryConfig& registry, const QString& languageKey, const DealerTexts& texts, QWidget* parent)
    : QDialog(parent), m_registry(registry), m_languageKey(languageKey)
{
    setObjectName(QStringLiteral("CDealerInfoDialog"));
    setWindowTitle(UiText::text(265));
    setAccessibleName(windowTitle());
    auto* grid = new QGridLayout;
    grid->setHorizontalSpacing(16);
    // Field id, label id and label text for each column, in screen order from left to right; the
    // ids are not in ascending order.
    const QList<std::tuple<int, int, int>> columns = {{1001, 1079, 266}, {1005, 1081, 268}, {1002, 1080, 267}};
    int column = 0;
    for (const auto& [fieldId, labelId, labelText] : columns) {
        auto* label = new QLabel(UiText::text(labelText), this);
        UiText::name(label, QString::number(labelId), label->text());
        QPlainTextEdit* field = makeField(fieldId, labelText);
        label->setBuddy(field);
        grid->addWidget(label, 0, column);
        grid->addWidget(field, 1, column);
        ++column;
        (fieldId == 1001 ? m_left : fieldId == 1005 ? m_middle : m_right) = field;
    }
    m_left->setPlainText(toField(texts.left));
    m_middle->setPlainText(toField(texts.middle));
    m_right->setPlainText(toField(texts.right));

    QDialogButtonBox* buttons = UiText::okCancel(this);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(grid);
    layout->addWidget(buttons);
    m_left->setFocus();
}

QPlainTextEdit* CDealerInfoDialog::makeField(int id, int labelNumber)
{
    auto* field = new QPlainTextEdit(this);
    UiText::name(field, QString::number(id), UiText::text(labelNumber));
    field->setTabChangesFocus(true);
    field->setLineWrapMode(QPlainTextEdit::WidgetWidth);
    field->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    const QFontMetrics fm(field->font());
    field->setMinimumSize(fm.averageCharWidth() * 30, fm.lineSpacing() * 14);
    limitLength(field, MaxCharacters);
    return field;
}

QPlainTextEdit* CDealerInfoDialog::field(int id) const
{
    // An unknown id gives null.
    return id == 1001 ? m_left : id == 1005 ? m_middle : id == 1002 ? m_right : nullptr;
}

DealerTexts CDealerInfoDialog::texts() const
{
    return {fromField(m_left->toPlainText()), fromField(m_middle->toPlainText()), fromField(m_right->toPlainText())};
}

void CDealerInfoDialog::accept()
{
    // If storing fails, the dialog stays open with everything that was typed.
    if (m_registry.storeDealerTexts(m_languageKey, texts()))
        QDialog::accept();
}

} // namespace kivo::app
