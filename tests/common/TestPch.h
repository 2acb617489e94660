#pragma once
#ifdef __cplusplus
#include "platform/Pch.h"
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include "common/TestSupport.h"
#endif
