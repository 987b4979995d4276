/*
 * Moves one profile between files, radio images and the data model. Files and templates load
 * through LoadProfile, text converted from an image through loadRadioProfile, and both end in
 * m_model. A save passes from DoSave to OnSaveDocument to Serialize, which writes the text made by
 * SavedProfileText. Edits reach the model's validated document through RootItem; an image is
 * filled from that document, while a saved file comes from the operable document rebuilt from it.
 * The open, new and save handlers show exceptions as messages, whereas the image transfers and
 * Serialize leave them to the caller.
 */
#include "profile/CKivoCPSDoc.h"

#include "codeplug/CDataAdaptor.h"
#include "codeplug/RadioFile.h"
#include "platform/CKivoCPSException.h"
#include "platform/MessageNumbers.h"
#include "platform/CheckedFileWriter.h"
#include "platform/StringTable.h"
#include "settings/AppEnvironment.h"
#include "settings/ProductCatalog.h"
#include "settings/SettingFileReader.h"

#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

namespace kivo {

namespace {


CDataItem childOf(const CDataItem& parent, const QString& name)
{
    CDataItem item;
    parent.GetChildByName(name, item);
    return item;
}

// Replaced whole or not at all; a refusal carries the system's reason for the user.
void writeChecked(const QString& path, const QByteArray& bytes)
{
    QString reason;
    if (CheckedFileWriter::write(path, bytes, &reason))
        return;
    CKivoCPSException e(Msg::SaveFailed, "CKivoCPSDoc::Serialize", __LINE__, QStringLiteral("'%1': %2").arg(path, reason));
    e.setReason(StringTable::Process().Format(Msg::CannotWrite, {path, reason}));
    throw e;
}

} // namespace

const QString CKivoCPSDoc::FileExtension = QStringLiteral(".rc9");

CKivoCPSDoc::CKivoCPSDoc(ProfileEnvironment environment, CProfileDocumentUi* ui)
    : m_environment(std::move(environment)), m_ui(ui), m_model(std::make_unique<CRadioDataModel>(m_environment)),
      m_title(QStringLiteral("Untitled"))
{
}

CKivoCPSDoc::~CKivoCPSDoc() = default;

void CKivoCPSDoc::ShowException(const CKivoCPSException& e) const
{
    if (m_environment.showMessage)
        m_environment.showMessage(e.messageNumber(), e.messageText());
}

// The acceptance check on path loaded into model: unreadable, a radio file, a profile that does
// not load, or one of a codeplug version or region this installation does not take is refused
// with its message. Raises CKivoCPSException.
bool CKivoCPSDoc::LoadChecked(const QString& path, const ProfileEnvironment& environment, CRadioDataModel& model, QString& text)
{
    if (!SettingFileReader::readTextFile(path, text))
        return false;
    // Tested before any parsing, so that a radio file gets its own message instead of an XML
    // loading error. The raw first 4096 bytes are enough for the test, which is skipped if the
    // file does not open here.
    QFile head(path);
    if (head.open(QIODevice::ReadOnly) && RadioFile::looksLikeRadioFile(head.read(4096))) {
        ShowMessage(environment.showMessage, Msg::RadioFileNotProfile, {path, path});
        return false;
    }
    // Set before the load because a loading error names this source to the user; the text passed
    // to LoadProfile carries no file name.
    model.setSourceName(path);
    if (!model.LoadProfile(text, false))
        return false;
    const CDataItem factory = childOf(model.RootItem(), QStringLiteral("factory_setting"));
    const QString phase = factory.GetAttributeValue(QStringLiteral("codeplug_phase")).toString();
    const int version = factory.GetAttributeValue(QStringLiteral("codeplug_version")).toInt();
    const QString region = CDataItem::modelCodeOf(model.RootItem()).trailingRegionCode();
    if (!environment.catalog) {
        ShowMessage(environment.showMessage, Msg::FilesMissing);
        return false;
    }
    if (environment.catalog->IsRegionSupported(region)) {
        // Only the first character of the phase counts: "AB" is passed as 'A', and an empty phase
        // as a null character.
        if (environment.catalog->IsCPVersionAccepted(phase.isEmpty() ? QChar() : phase.at(0), version))
            return true;
        ShowMessage(environment.showMessage, Msg::ProfileVersionIncompatible);
        return false;
    }
    ProductCatalog::ReportUnsupportedRegion(region.toInt(), environment.modelRegions, environment.showMessage);
    return false;
}

bool CKivoCPSDoc::CheckProfileFile(const QString& path, const ProfileEnvironment& environment)
{
    // The model is local, so the check leaves no trace in an open document. Being static, the
    // method has no ShowException to call and reports through the given environment.
    try {
        QString text;
        CRadioDataModel model(environment);
        return LoadChecked(path, environment, model, text);
    } catch (const CKivoCPSException& e) {
        if (environment.showMessage)
            environment.showMessage(e.messageNumber(), e.messageText());
        return false;
    }
}

bool CKivoCPSDoc::OnOpenCheckedDocument(const QString& path)
{
    try {
        // Loads straight into the document's own model and text, which is why a refusal has to
        // reset both below. Path and modified flag change only after acceptance.
        if (LoadChecked(path, m_environment, *m_model, m_profileText)) {
            SetPathName(path);
            SetModifiedFlag(false);
            return true;
        }
    } catch (const CKivoCPSException& e) {
        ShowException(e);
    }
    // refused: nothing of the file stays in the document
    m_model = std::make_unique<CRadioDataModel>(m_environment);
    m_profileText.clear();
    return false;
}

// Path, title and modified flag stay as they are, so on a fresh document the first save has no
// path and asks for one.
bool CKivoCPSDoc::OnNewDocument(const QString& templatePath)
{
    try {
        return m_model->LoadProfile(templatePath, true);
    } catch (const CKivoCPSException& e) {
        ShowException(e);
        return false;
    }
}

bool CKivoCPSDoc::OnNewDocumentFromText(QString profileText)
{
    try {
        // Works on the by-value parameter in place, and before the load, so that validation and
        // the root item see the named channels.
        CDataItem::ProcessChannelName(profileText);
        if (!m_model->loadRadioProfile(profileText, m_repaired))
            return false;
        SetModifiedFlag(true);
        return true;
    } catch (const CKivoCPSException& e) {
        ShowException(e);
        return false;
    }
}

bool CKivoCPSDoc::ImageText(VirtualCP& image, QString& text) const
{
    int failure = 0;
    if (CDataAdaptor::VirtualCP2XML(image, text, &failure))
        return true;
    // Zero means that the conversion gave no message number; the refusal then shows nothing here.
    if (failure)
        ShowMessage(m_environment.showMessage, failure);
    return false;
}

bool CKivoCPSDoc::OnNewDocumentFromImage(VirtualCP& image)
{
    QString text;
    return ImageText(image, text) && OnNewDocumentFromText(text);
}

// Takes the same steps as a new document from an image, but lets exceptions go on to the caller
// and leaves the modified flag alone.
bool CKivoCPSDoc::SetVirtualCPData(VirtualCP& image)
{
    try {
        QString text;
        if (!ImageText(image, text))
            return false;
        CDataItem::ProcessChannelName(text);
        return m_model->loadRadioProfile(text, m_repaired);
    } catch (CKivoCPSException& e) {
        KIVO_RETHROW_CATCHED(e, "CKivoCPSDoc::SetVirtualCPData");
    }
}

void CKivoCPSDoc::CopyReceiveToTransmitWithoutRepeater()
{
    // The flag is read from the profile's own limit element. The copy changes the live profile,
    // not a duplicate, so it stays in the document after a save or a radio write.
    CDataItem& root = RootItem();
    if (childOf(root, QStringLiteral("limit")).flagValue(QStringLiteral("disable_repeater_feature")))
        CDataItem::CopyReceiveToTransmit(root);
}

bool CKivoCPSDoc::GetVirtualCPData(VirtualCP& image, const RadioIdentity& identity)
{
    try {
        CopyReceiveToTransmitWithoutRepeater();
        // Takes the validated document, which holds the edits. The sub-region clearing and field
        // removal belong to saved files and are not applied to an image.
        return CDataAdaptor::XML2VirtualCP(m_model->ValidatedDocument().xml(), image, identity);
    } catch (CKivoCPSException& e) {
        KIVO_RETHROW_CAUGHT(e, "CKivoCPSDoc::GetVirtualCPData");
    }
}

// Unlike OnOpenCheckedDocument, this compares neither codeplug version nor region: whatever loads
// is accepted.
bool CKivoCPSDoc::OnOpenDocument(const QString& path)
{
    try {
        if (!SettingFileReader::readTextFile(path, m_profileText))
            return false;
        m_model->setSourceName(path);
        if (!m_model->LoadProfile(m_profileText, false))
            return false;
        SetPathName(path);
        SetModifiedFlag(false);
        return true;
    } catch (const CKivoCPSException& e) {
        ShowException(e);
        return false;
    }
}

void CKivoCPSDoc::SetPathName(const QString& path)
{
    m_pathName = path;
    m_title = QFileInfo(path).fileName();
}

// The order matters: the first two steps change the validated document through the root item, and
// TakeOffDoc then copies it into the operable one. A change made after TakeOffDoc would be missing
// from the returned text.
QString CKivoCPSDoc::SavedProfileText()
{
    CopyReceiveToTransmitWithoutRepeater();
    CDataItem::ClearSubRegion(RootItem());
    m_model->TakeOffDoc();
    return m_model->OperableDocument().xml();
}

void CKivoCPSDoc::Serialize(const QString& path)
{
    // The whole text is made and encoded before the write starts, so an exception in the storing
    // steps leaves the file on disk untouched.
    writeChecked(path, SettingFileReader::encodeScrambled(SavedProfileText()));
}

bool CKivoCPSDoc::OnSaveDocument(const QString& path)
{
    // DoSave has already committed, but SaveWithChannelsOutOfBand comes straight here and needs
    // its pending edits stored too.
    if (m_ui && !m_ui->commitEdits())
        return false;
    try {
        Serialize(path);
    } catch (const CKivoCPSException& e) {
        ShowException(e);
        return false;
    }
    SetModifiedFlag(false);
    return true;
}

bool CKivoCPSDoc::DoSave(const QString& path, bool replace)
{
    // Committed before the band check, so that a frequency still being edited is checked as well.
    if (m_ui && !m_ui->commitEdits())
        return false;
    try {
        if (!CDataItem::AreChannelFrequenciesInBand(RootItem())) {
            ShowMessage(m_environment.showMessage, Msg::FrequencyOutOfRange);
            return false;
        }
    } catch (const CKivoCPSException& e) {
        ShowException(e);
        return false;
    }
    QString target = path;
    if (target.isEmpty()) {
        if (!m_ui)
            return false;
        CProfileDocumentUi::SaveRequest request;
        request.proposedPath = m_pathName;
        // A name is proposed from the title only when the document is to take the new path. The
        // title is cut at the first colon or slash: "Radio: 5" gives "Radio.rc9", and "Untitled"
        // gives "Untitled.rc9".
        if (request.proposedPath.isEmpty() && replace) {
            const qsizetype cut = m_title.indexOf(QRegularExpression(QStringLiteral("[:/\\\\]")));
            request.proposedPath = (cut < 0 ? m_title : m_title.left(cut)) + FileExtension;
        }
        request.defaultExtension = FileExtension.mid(1);
        const StringTable& strings = StringTable::Process();
        request.filters = {
            {AppEnvironment::ApplicationName + QStringLiteral(" ") + strings.LoadString(Msg::FilesLabel) + QStringLiteral(" (*") +
                 FileExtension + QStringLiteral(")"),
             QStringLiteral("*") + FileExtension},
            {strings.LoadString(Msg::AllFilesLabel) + QStringLiteral(" (*.*)"), QStringLiteral("*.*")},
        };
        target = m_ui->askSavePath(request);
        if (target.isEmpty())
            return false;
    }
    if (!OnSaveDocument(target))
        return false;
    // Reached only after a successful write, so a failed or cancelled Save As keeps the old path
    // and title.
    if (replace) {
        SetPathName(target);
        if (m_ui)
            m_ui->addToRecentFiles(target);
    }
    return true;
}

bool CKivoCPSDoc::DoFileSave() { return DoSave(m_pathName, true); }

bool CKivoCPSDoc::SaveModified()
{
    if (!m_modified || !m_ui)
        return true;
    switch (m_ui->askSaveChanges(m_title.isEmpty() ? QFileInfo(m_pathName).fileName() : m_title)) {
    case CProfileDocumentUi::Cancel: return false;
    case CProfileDocumentUi::No: return true;
    case CProfileDocumentUi::Yes: break;
    }
    // The window may close only if the save went through; a refused commit, a cancelled dialog or
    // a failed write gives false and keeps it open.
    return m_ui->commitEdits() && DoFileSave();
}

} // namespace kivo
