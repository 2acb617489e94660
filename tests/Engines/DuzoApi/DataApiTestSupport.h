#pragma once

// An open document for the data-API tests: an application object with one Se root, whose
// forms-engine root (same id) lives in the in-process core with the schema of
// tests/fixtures/duzo/dataapi.dzs.

#include "Engines/DuzoApi/DuzoAddress.h"
#include "Engines/DuzoApi/DuzoBridges.h"
#include "Engines/DuzoApi/DuzoInterface.h"
#include "common/TestSupport.h"
#include "framework/FrameworkTestSupport.h"

#include <QStringList>

namespace dcapitest {

// Knows one document name ("Noter", id 42) and one VLM name ("Hoved", id 9), and notes the
// questions.
class NamingRoot : public TSeRoot
{
public:
    int NamedDocumentId(std::uint8_t kind, const QString& name, const QString& formName) override
    {
        asked << QStringLiteral("document %1 %2 %3").arg(kind).arg(name, formName);
        return name == QLatin1String("Noter") ? 42 : -1;
    }
    int NamedVlmId(std::uint8_t kind, const QString& name) override
    {
        asked << QStringLiteral("vlm %1 %2").arg(kind).arg(name);
        return name == QLatin1String("Hoved") ? 9 : -1;
    }
    QStringList asked;
};

// Notes the requests that reach it ("message code", with WM_COMMAND as "command code").
class NamingApp : public frametest::TestApp
{
public:
    std::unique_ptr<TProtoRoot> CreateRoot() override { return std::make_unique<NamingRoot>(); }
    std::intptr_t SendRequest(TObject*, std::uint32_t message, std::intptr_t lparam, std::uint16_t wparam) override
    {
        requests << (message == kWmCommand ? QStringLiteral("command %1").arg(wparam)
                                           : QStringLiteral("%1 %2").arg(message).arg(wparam));
        lastRecord = message == kPlatformRequestMessage ? *reinterpret_cast<const TRequestRecord*>(lparam)
                                                        : TRequestRecord();
        lastPath = lastRecord.Path ? *lastRecord.Path : TValuePath();
        return 1;
    }
    QStringList requests;
    TRequestRecord lastRecord; // its path only while the request runs: see lastPath
    TValuePath lastPath;
};

struct EngineDocument
{
    EngineDocument()
    {
        TRootIdManager::Reset();
        DuzoInProcessCore(GetDuzoInterface(0))->LoadSchemaText(vntest::FixtureText("duzo/dataapi.dzs"));
        SetQovDocumentCreator([](int id, std::uint8_t mode, const QString& name) {
            return std::make_unique<frametest::TestQovDocument>(id, mode, name);
        });
        app = TProtoPlatForm::Create<NamingApp>();
        root = static_cast<NamingRoot*>(app->OpenNewRoot());
        rootId = root->RootId();
        TRootIdManager::CreateRoot(QString(), rootId);
        app->SetCurrentRoot(rootId);
    }
    ~EngineDocument()
    {
        app.reset();
        SetQovDocumentCreator({});
        FreeDuzoInterface();
    }

    // The query-overview documents of the root as "id mode name".
    QStringList QovDocuments() const
    {
        QStringList documents;
        for (int i = 0; i < root->Count(); ++i)
            if (auto* qov = dynamic_cast<TProtoQOVDocument*>(root->At(i)))
                documents << QStringLiteral("%1 %2 %3").arg(qov->Id()).arg(qov->Mode()).arg(qov->DocumentName());
        return documents;
    }

    std::unique_ptr<NamingApp> app;
    NamingRoot* root = nullptr;
    int rootId = -1;
};

} // namespace dcapitest
