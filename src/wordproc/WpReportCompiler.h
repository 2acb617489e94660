#pragma once

struct TWpCompileArguments;

// Our report compiler: turns a compiled office package ("content.xml", "styles.xml", "tkab.xml",
// "Pictures/") into an RTF document, reading the group's data through the data calls on the
// compile's handle. Raises on a package it cannot read.
void WpCompilePackage(const TWpCompileArguments& arguments);
