/*
 * Lets framework tests run the platform object with no main window and no monitors. TestApp
 * answers the platform's factory calls: it hands out the recording window manager, or none, and
 * TSeRoot roots. What the platform then asks of the manager ends up in plain vectors that a test
 * reads through Wm(). The document classes read little-endian records from a stream and save
 * nothing.
 */
#pragma once

// An application object over a window-manager double, and Se roots whose info and query-overview
// documents read their records the way the real ones do (id, text length, text).

#include "framework/PlatForm.h"
#include "framework/ProtoWindowManager.h"
#include "framework/SeRoot.h"

#include <QIODevice>
#include <QtEndian>
#include <vector>

namespace frametest {

// Records what the platform asks of its window manager.
class RecordingWindowManager : public TProtoWindowManager
{
public:
    void LoadAccelerators(const QString&) override {}
    void Run() override { ++runs; }
    std::intptr_t SendToMainWindow(TObject* target, std::uint32_t message, std::intptr_t, std::uint16_t wparam) override
    {
        // Keeps only commands addressed to the manager itself; other messages are dropped. The
        // answer is 0 in either case.
        if (target == this && message == kWmCommand)
            commands.push_back(wparam);
        return 0;
    }
    void PostToMainWindow(const TPostedRequest&) override {}
    int MonitorCount() override { return 0; }
    TProtoMonitor* CreateMonitorFor(TProtoGroup*, std::intptr_t, int) override { return nullptr; }
    void OpenMonitor(TProtoGroup*, std::intptr_t) override {}
    void ShowDocument(TProtoGroup*, std::intptr_t) override {}
    void ShowDocumentModal(TProtoGroup*, std::intptr_t) override {}
    int ExecMonitorModal(TProtoGroup*, std::intptr_t) override { return 2; }
    void CloseMonitorsOfGroup(TProtoGroup*) override {}
    void CloseMonitorsOfRoot(int rootId) override { closedMonitorsOf.push_back(rootId); }
    void FreeMonitor(TProtoMonitor*) override {}
    // Goes into the same list as the single roots, so the order of the calls stays visible. The
    // value -255 marks a call that closed all monitors.
    void CloseAllMonitors() override { closedMonitorsOf.push_back(-255); }
    TProtoMonitor* ActiveMonitor() override { return nullptr; }
    int ActiveDocType() override { return 0; }
    void RegisterMonitorName(const QString&) override {}
    void ActivateRoot(int rootId) override { activated.push_back(rootId); }
    void HandleAccelerator(TMessage&) override {}
    bool IsMainWindowEnabled() override { return true; }

    std::vector<int> commands;
    std::vector<int> closedMonitorsOf;
    std::vector<int> activated;
    int runs = 0;
};

// Reads its id, a text length and the text, as the info documents of older files are stored.
class TestInfoDocument : public TProtoInfoDocument
{
public:
    using TProtoInfoDocument::TProtoInfoDocument;
    void ReadLegacyStream(QIODevice& stream) override
    {
        m_id = ReadInt(stream);
        // The length counts bytes, which in Latin-1 equals characters: 7, 2, "ab" gives id 7 and
        // text "ab". A missing length reads as -1, for which read() returns nothing, so the text
        // is empty.
        text = QString::fromLatin1(stream.read(ReadInt(stream)));
    }
    void Save(IStorageWriteManager&, const TXMLEntryType&) override {}
    static qint32 ReadInt(QIODevice& stream)
    {
        const QByteArray bytes = stream.read(4);
        // Fewer than four bytes left gives -1 and not a partly read number.
        return bytes.size() == 4 ? qFromLittleEndian<qint32>(bytes.constData()) : -1;
    }
    QString text;
};

class TestQovDocument : public TProtoQOVDocument
{
public:
    using TProtoQOVDocument::TProtoQOVDocument;
    // Takes the id alone and leaves the rest of the record unread in the stream.
    void ReadLegacyStream(QIODevice& stream) override { m_id = TestInfoDocument::ReadInt(stream); }
    void Save(IStorageWriteManager&, const TXMLEntryType&) override {}
};

class TestApp : public TProtoPlatForm
{
public:
    explicit TestApp(bool withWindowManager = true) : TProtoPlatForm(QStringLiteral("VN")), m_withWm(withWindowManager) {}
    // Torn down here because virtual calls from the base destructor would no longer reach the
    // overrides of this class.
    ~TestApp() override { Teardown(); }

    // Only for an application made with a window manager, as the pointer is dereferenced
    // unchecked.
    RecordingWindowManager& Wm() { return *static_cast<RecordingWindowManager*>(WindowManager()); }

    std::unique_ptr<TProtoWindowManager> CreateWindowManager() override
    {
        return m_withWm ? std::make_unique<RecordingWindowManager>() : nullptr;
    }
    IMainWindowHost* CreateMainWindow() override { return nullptr; }
    TProtoMonitor* CreateMonitor(TProtoGroup*, std::intptr_t, int) override { return nullptr; }
    TProtoMonitor* CreateDockedMonitor(TProtoGroup*, std::intptr_t, QWidget*) override { return nullptr; }
    int DocTypeToMonitorKind(std::uint8_t) override { return 0; }
    std::unique_ptr<TProtoRoot> CreateRoot() override { return std::make_unique<TSeRoot>(); }
    void IdleCheck() override {}
    void ParseCommandLine(const QStringList&) override {}

private:
    bool m_withWm;
};

// The application object of a test; raises when one exists already.
inline std::unique_ptr<TestApp> NewApp()
{
    // Uses the default constructor argument, so the application has a window manager and Wm() may
    // be called. Create reports failure by an empty pointer, which becomes an exception here, so
    // callers need no check.
    auto app = TProtoPlatForm::Create<TestApp>();
    if (!app)
        throw Exception(QStringLiteral("no application object"));
    return app;
}

} // namespace frametest
