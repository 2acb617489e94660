#pragma once

#include <QString>

// Brings the office styles ("office:styles" of "styles.xml") of an office package in line with a
// style package (a template file holding "style.xml"): a style of the package replaces the office
// style of the same family and name, a style the office styles lack is added. "styles.xml" is
// written back only when something changed. Raises the template errors for a style package that
// cannot be read and the zip errors for a package that cannot be written.
void ImportStylePackage(const QString& stylePackageFile, const QString& packageFile);
