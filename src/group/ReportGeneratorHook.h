#pragma once

#include <functional>

class IGroupRoot;

// What a group document root tells the report generator, which lies above the group model: that
// the root was set up (after it was created) and that it closes. The report library installs the
// handler at start-up (RegisterReports); without one nothing happens.
enum class TGroupRootEvent { SetUp, Closing };

using TReportGeneratorHook = std::function<void(IGroupRoot& root, TGroupRootEvent event)>;

// Installs the handler; an empty one removes it.
void SetReportGeneratorHook(TReportGeneratorHook hook);
// Called by the group root on set-up and when it closes.
void RunReportGeneratorHook(IGroupRoot& root, TGroupRootEvent event);
