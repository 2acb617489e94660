#pragma once

#include <QString>
#include <cstdint>

enum class TZOLMessageKind : std::uint8_t;

// Registers what the base library offers by name and installs the message service where the
// file utilities report. Called once from the main block, before any document is opened.
void RegisterBase();

// The dialog a location tag selects: "F..." error, "V..." warning, "I..." information.
TZOLMessageKind MessageKindOfTag(const QString& tag);
