#pragma once

// For targets whose readers lay out text or draw (rich text, pictures): a GUI application on the
// offscreen platform, made before the shared preparation makes a plain one.

#include "FuzzSupport.h"

#include <QGuiApplication>

namespace vn::fuzz {

inline void PrepareGui()
{
    static const bool made = [] {
        if (!QCoreApplication::instance()) {
            qputenv("QT_QPA_PLATFORM", "offscreen");
            static int argc = 1;
            static char name[] = "fuzz";
            static char* argv[] = {name, nullptr};
            new QGuiApplication(argc, argv);
        }
        return true;
    }();
    (void)made;
    Prepare();
}

} // namespace vn::fuzz
