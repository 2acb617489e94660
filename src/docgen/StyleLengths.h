#pragma once

#include <QString>

// The number forms of the styles XML. Lengths are written with two decimals and "." whatever the
// locale: centimetres from the model's millimetres, points as they are.
namespace vn::docgen {

// 5 mm gives "0.50cm".
QString CmText(double millimetres);
// 1 pt gives "1.00pt".
QString PtText(double points);
// Millimetres of a centimetre text ("0.60cm"; the whole text without "cm"); 0 for anything that
// is not a number, lengths in other units included.
double ReadCm(const QString& text);
// ReadCm rounded to whole millimetres, halves to the even neighbour.
int ReadWholeMm(const QString& text);
// The number before the first "pt"; 0 for anything that is not a number.
double ReadPt(const QString& text);

} // namespace vn::docgen
