#pragma once

class TVnRoot;

// Makes the chosen statement layouts again from the template of the group's standard (K3 or not)
// and statement form, keeping the reference-period columns and amounts of their tables by row
// GUID: the amounts are collected, the layouts read, change events 18 (with the three flags) and
// 17 sent, and the amounts restored into the new layouts. The cash-flow layout is not made here.
void ReCreateRowManagers(TVnRoot& root, bool income, bool balance, bool cashFlow);
