/*
 * Drives a core from text paths and plain values, and turns its answers back into short strings a
 * test can compare. Commands go through Run, which packs the values into a message in order and
 * returns the core's result code. What the core reports comes back through Notify into seen, which
 * grows until a test clears it, and Notes renders that list.
 */
#include "FormulaTestCore.h"

#include <QtTest>

using namespace vn::duzo;

FormulaTestCore::FormulaTestCore(const QString& schemaText)
    : m_core(std::make_unique<Core>(Schema::Parse(schemaText)))
{
    // The host is set before the root is created, so notifications raised by the creation can
    // already reach seen.
    m_core->SetHost(this);
    Run(cmdCreateRoot, CorePath{0});
}

void FormulaTestCore::Notify(CoreMessage& message) noexcept
{
    // The copy is stored before answer runs, so seen keeps the call as it arrived, without the
    // answer's changes.
    seen.append(message);
    if (answer && message.Command == ntfExternalFunction)
        answer(message);
}

CorePath FormulaTestCore::PathOf(const QString& text)
{
    CorePath path;
    // A bad path only warns; the caller still runs its command with whatever path was left here.
    if (!m_core->TextToPath(text, path))
        qWarning("no path for %s", qPrintable(text));
    return path;
}

int FormulaTestCore::Run(int command, const CorePath& path, QList<CoreValue> values)
{
    CoreMessage message;
    message.Command = command;
    message.Path = path;
    for (const CoreValue& value : values) {
        CoreParam param;
        param.Value = value;
        message.Params << param;
    }
    return m_core->Execute(message);
}

int FormulaTestCore::Run(int command, const QString& path, QList<CoreValue> values)
{
    return Run(command, PathOf(path), values);
}

bool FormulaTestCore::Create(const QString& form, int instance)
{
    const SchemaForm* schemaForm = m_core->GetSchema().FormById(form);
    return schemaForm && Run(cmdCreateForm, CorePath{0, schemaForm->Number, -1, instance}) == rcSuccess;
}

bool FormulaTestCore::Write(const QString& path, CoreValue value)
{
    value.Locked = 1;
    return Run(cmdSetData, path, {value}) == rcSuccess;
}

bool FormulaTestCore::AddRow(const QString& block)
{
    return Run(cmdEndlessAddRow, block) == rcSuccess;
}

CoreValue FormulaTestCore::Read(const QString& path)
{
    CoreMessage message;
    message.Command = cmdGetData;
    // A bad path and a failed command both read as Undefined, which is why Text checks the path
    // first.
    if (!m_core->TextToPath(path, message.Path) || m_core->Execute(message) != rcSuccess)
        return CoreValue::MakeUndefined();
    return message.Params[0].Value;
}

QString ValueText(const CoreValue& value)
{
    QString text;
    switch (value.Type) {
    case vtNothing: text = QStringLiteral("Nothing"); break;
    case vtUndefined: text = QStringLiteral("Undefined"); break;
    case vtInteger: text = QString::number(value.Integer); break;
    // Fifteen digits hide binary rounding: 0.1 + 0.2 prints as 0.3.
    case vtDouble: text = QString::number(value.Number, 'g', 15); break;
    case vtBoolean: text = value.Integer ? QStringLiteral("True") : QStringLiteral("False"); break;
    default: text = value.Text; break;
    }
    return value.Locked ? text + u'*' : text;
}

QString FormulaTestCore::Text(const QString& path)
{
    CorePath numbers;
    if (!m_core->TextToPath(path, numbers))
        return QStringLiteral("(no value)");
    return ValueText(Read(path));
}

QStringList FormulaTestCore::Notes()
{
    QStringList notes;
    for (const CoreMessage& message : seen) {
        QString path;
        m_core->PathToText(message.Path, path);
        if (message.Command == ntfFieldChanged)
            notes << QStringLiteral("402 %1 = %2").arg(path, ValueText(message.Params[0].Value));
        else if (message.Command == ntfInstanceChanged)
            notes << QStringLiteral("407 ") + path;
        else if (message.Command == ntfExternalFunction)
            notes << QStringLiteral("401 ") + message.Params.value(0).Value.Text;
    }
    return notes;
}
