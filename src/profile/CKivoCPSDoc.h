#pragma once

#include "codeplug/RadioIdentity.h"
#include "codeplug/VirtualCP.h"
#include "profile/CProfileDocumentUi.h"
#include "profile/CRadioDataModel.h"
#include "profile/ProfileEnvironment.h"

#include <QString>
#include <memory>

namespace kivo {

// The document of one profile window, without the window: new from a model template or a radio
// image's text, open, save (atomically), the modified flag, path and title. Messages go to the
// environment's sink, questions to the document's ui.
class CKivoCPSDoc {
public:
    explicit CKivoCPSDoc(ProfileEnvironment environment, CProfileDocumentUi* ui = nullptr);
    ~CKivoCPSDoc();

    // The acceptance check run before a template or file is opened.
    static bool CheckProfileFile(const QString& path, const ProfileEnvironment& environment);
    // Open after the acceptance check, the file loaded once for both: what the check refuses is
    // refused with the same messages, and the document stays empty.
    bool OnOpenCheckedDocument(const QString& path);

    // New from a model template.
    bool OnNewDocument(const QString& templatePath);
    // New from a profile text converted from a radio read: names the channels, loads, modified.
    bool OnNewDocumentFromText(QString profileText);
    // The values of the radio's memory that the last profile made from it had to repair.
    const QList<SchemaRepair::Repaired>& repairedValues() const { return m_repaired; }
    // New from the image of a completed radio read.
    bool OnNewDocumentFromImage(VirtualCP& image);
    bool OnOpenDocument(const QString& path);

    // Replaces the profile by the one converted from a radio image (the caller marks the document
    // modified). Raises CKivoCPSException.
    bool SetVirtualCPData(VirtualCP& image);
    // Fills an image from the edited profile for a write to the radio. Raises CKivoCPSException.
    bool GetVirtualCPData(VirtualCP& image, const RadioIdentity& identity);

    // Save: to the document's path (asked for when it has none).
    bool DoFileSave();
    // Save As when path is empty; replace makes the path the document's.
    bool DoSave(const QString& path, bool replace = true);
    // Saves to path with channels out of the band as they are (a read of a radio programmed
    // elsewhere, kept so that it can be corrected); a write refuses such a profile.
    bool SaveWithChannelsOutOfBand(const QString& path) { return OnSaveDocument(path); }
    // Closing: false keeps the window.
    bool SaveModified();
    // The storing steps, writing path atomically. Raises CKivoCPSException (533 for a failed write).
    void Serialize(const QString& path);
    // The profile text the storing steps make, without writing it. Raises CKivoCPSException.
    QString SavedProfileText();

    bool IsModified() const { return m_modified; }
    void SetModifiedFlag(bool modified = true) { m_modified = modified; }
    const QString& GetPathName() const { return m_pathName; }
    void SetPathName(const QString& path);
    const QString& GetTitle() const { return m_title; }
    void SetTitle(const QString& title) { m_title = title; }

    // The window that answers the document's questions (a document made before its window).
    void SetUi(CProfileDocumentUi* ui) { m_ui = ui; }

    const ProfileEnvironment& Environment() const { return m_environment; }
    CRadioDataModel& DataModel() { return *m_model; }
    CDataItem& RootItem() { return m_model->RootItem(); }
    const QString& ProfileText() const { return m_profileText; }

    static const QString FileExtension; // ".rc9"

private:
    static bool LoadChecked(const QString& path, const ProfileEnvironment& environment, CRadioDataModel& model, QString& text);
    bool OnSaveDocument(const QString& path);
    void ShowException(const class CKivoCPSException& e) const;
    bool ImageText(VirtualCP& image, QString& text) const;
    void CopyReceiveToTransmitWithoutRepeater();

    ProfileEnvironment m_environment;
    CProfileDocumentUi* m_ui;
    std::unique_ptr<CRadioDataModel> m_model;
    QString m_profileText;
    QList<SchemaRepair::Repaired> m_repaired;
    bool m_modified = false;
    QString m_pathName;
    QString m_title;
};

} // namespace kivo
