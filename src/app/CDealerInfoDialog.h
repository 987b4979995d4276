#pragma once

#include "platform/RegistryConfig.h"

#include <QDialog>

class QPlainTextEdit;

namespace kivo::app {

// The three dealer texts of the process's language that the customer handout prints at its foot.
class CDealerInfoDialog : public QDialog {
    Q_OBJECT
public:
    CDealerInfoDialog(RegistryConfig& registry, const QString& languageKey, const DealerTexts& texts, QWidget* parent = nullptr);

    DealerTexts texts() const;
    QPlainTextEdit* field(int id) const;

    static constexpr int MaxCharacters = 250;

public slots:
    void accept() override;

private:
    QPlainTextEdit* makeField(int id, int labelNumber);

    RegistryConfig& m_registry;
    QString m_languageKey;
    QPlainTextEdit* m_left = nullptr;
    QPlainTextEdit* m_middle = nullptr;
    QPlainTextEdit* m_right = nullptr;
};

} // namespace kivo::app
