#pragma once

#include "views/PageKind.h"

#include <QHash>
#include <QList>
#include <QSet>
#include <QScrollArea>
#include <QString>

class QGridLayout;
class QHBoxLayout;
class QLabel;

namespace kivo {

class CDataItem;
class ColumnFrame;
class ProfileEditSession;

// The base of every page of the profile window. A page builds its controls in layout order through
// the helpers below, each control with its fixed identifier (its object name) and the label that
// names it; the base lays them out as a form under a coloured title band: label and field rows, side
// by side column blocks and notes. A hidden control gives up its place (a hidden row's place goes to
// the next row; a column block is as high as its least collapsed column), the content stays centred
// under the band, and the page scrolls when the window is smaller than the content.
//
// The base applies the visibility rules of the page, shows the help topic of a focused control, and
// offers the two hooks the window calls on the current page (CommitEdits, BeginRename).
class CBaseView : public QScrollArea {
    Q_OBJECT
public:
    CBaseView(ProfileEditSession& session, int kind, QWidget* parent = nullptr);
    ~CBaseView() override;

    int kind() const { return m_kind; }
    const PageIdentity& identity() const { return pageIdentityOf(m_kind); }

    // Runs once after the page is given its place: builds the controls, loads them, lays them out.
    virtual void OnInitialUpdate();
    // Accepts the pending edits before a save, a write, a report or a page switch; false keeps them.
    virtual bool CommitEdits() { return true; }
    virtual void BeginRename() {}

    // The control of an identifier, null for none.
    QWidget* control(int id) const;
    // Whether the control is shown on the page (neither the rules nor the page hid it).
    bool isControlShown(int id) const;
    // Whether the page's visibility rules hid the control (whatever the page does with it).
    bool isHiddenByRules(int id) const { return m_hiddenByRules.contains(id); }
    // The control's rectangle in page coordinates.
    QRect GetCtrlRect(int id) const;
    QList<int> controlIds() const { return m_order; }

protected:
    virtual void LoadRes() = 0;
    virtual void LoadData() = 0;
    void InitView();

    // Hides the controls the page's rules hide, then lays the page out again.
    void ApplyVisibleSetting(const QString& ruleSetName);
    void ArrangeControls();
    void ShowControlHelp(int id);

    ProfileEditSession& session() const { return m_session; }
    CDataItem& root() const;

    // Building, in layout order.
    QLabel* addTitle(int id);
    // A label and its field on one row; either may be null (a field alone spans the row).
    void addRow(int labelId, QLabel* label, int fieldId, QWidget* field, Qt::Alignment fieldAlignment = {});
    // A text across the row.
    QLabel* addNote(int id);
    // A section heading band across the row.
    QLabel* addHeading(int id);
    // A part the page lays out itself, across the row; its controls are registered by the page.
    void addBlock(QWidget* block);
    // A text to the right of the last row's field (the main area's third column).
    QLabel* addSideNote(int id);
    // Columns side by side: beginColumn opens the next column (with its heading and frame
    // identifiers, 0 for none), rows go into it until the next beginColumn or endColumns.
    void beginColumns();
    QLabel* beginColumn(int headingId, int frameId);
    void endColumns();

    // A control the layout does not place (e.g. a button placed by the page); registered for the
    // rules, the help and the accessible name.
    void registerControl(int id, QWidget* widget, const QString& accessibleName = QString());
    void setControlHidden(int id, bool hidden);
    void setControlsHidden(std::initializer_list<int> ids, bool hidden);
    void setControlsEnabled(std::initializer_list<int> ids, bool enabled);
    // Keeps the control's place free while it is hidden, so the rows of two columns stay aligned.
    void keepPlaceWhenHidden(int id, bool keep);
    // The label's text names its field for accessibility; clicking the label works its button.
    void setLabelText(int labelId, const QString& text);

    QLabel* label(int id) const;
    QWidget* content() const { return m_content; }

    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    struct Area;
    Area& area();
    void nameField(int labelId);

    ProfileEditSession& m_session;
    int m_kind;
    QWidget* m_content;
    QWidget* m_body;
    QGridLayout* m_mainGrid;
    QList<Area*> m_areas;
    Area* m_current = nullptr;
    QHBoxLayout* m_columns = nullptr;
    QList<ColumnFrame*> m_columnFrames;
    QList<QWidget*> m_blocks;
    QHash<int, QWidget*> m_controls;
    QHash<int, ColumnFrame*> m_frames; // frame identifiers, drawn by their column
    QHash<int, ColumnFrame*> m_columnOfHeading;
    QHash<int, int> m_fieldOfLabel;
    QSet<int> m_hidden; // by the rules or the page, whether or not the page is on screen yet
    QSet<int> m_hiddenByRules;
    QList<int> m_order;
    bool m_initialised = false;
};

} // namespace kivo
