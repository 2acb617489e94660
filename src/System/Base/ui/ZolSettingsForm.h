#pragma once

#include <QString>

class QWidget;
class TZOLSettings;

// Window placement through the settings store: the store keeps the numbers, these read them from
// the window and put them back on it.

// Writes the form's "Left", "Top", "Width", "Height" and "Window State" (0 normal, 1 minimised,
// 2 maximised) into the section.
void WriteFormPlacement(TZOLSettings& settings, const QString& section, QWidget* form, bool encodeNames);
// Restores them, keeping the window inside the desktop (the union of all screens); nothing happens
// when the section has no "Left".
void ReadFormPlacement(TZOLSettings& settings, const QString& section, QWidget* form, bool encodeNames);
