#pragma once

#include "Engines/DuzoCore/Core.h"

#include <QStringList>
#include <functional>
#include <memory>

// A core with root 0 loaded from a small schema text, and a host that records what the core
// tells it and may answer external functions.
class FormulaTestCore : public vn::duzo::IEngineHost
{
public:
    explicit FormulaTestCore(const QString& schemaText);

    vn::duzo::Core& Engine() { return *m_core; }
    QList<vn::duzo::CoreMessage> seen;
    // Answers notification 401 (or does whatever the test needs inside one).
    std::function<void(vn::duzo::CoreMessage&)> answer;

    void Notify(vn::duzo::CoreMessage& message) noexcept override;
    bool Convert(vn::duzo::CoreMessage&) noexcept override { return true; }

    vn::duzo::CorePath PathOf(const QString& text);
    int Run(int command, const vn::duzo::CorePath& path, QList<vn::duzo::CoreValue> values = {});
    int Run(int command, const QString& path, QList<vn::duzo::CoreValue> values = {});
    bool Create(const QString& form, int instance);
    // Command 317 with the value locked, as the program sends it.
    bool Write(const QString& path, vn::duzo::CoreValue value);
    bool AddRow(const QString& block);
    vn::duzo::CoreValue Read(const QString& path);
    // The value as "Nothing", "Undefined", a number, "True"/"False" or the text; "*" after a
    // locked value; "(no value)" when the path names nothing.
    QString Text(const QString& path);
    // "402 <path> = <value>" and "407 <instance path>" of the notifications seen, in order;
    // "401 <function>" for calls.
    QStringList Notes();

private:
    std::unique_ptr<vn::duzo::Core> m_core;
};

QString ValueText(const vn::duzo::CoreValue& value);
