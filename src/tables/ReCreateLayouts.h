#pragma once

class TVnRoot;

// Makes the group's layouts again from the template of its standard (K3 or not) and statement
// form; the chosen statements keep the reference-period columns and amounts of their tables by
// row GUID: the amounts are collected, the template read, change events 18 (with the three flags)
// and 17 sent, and the amounts restored into the new layouts.
void ReCreateRowManagers(TVnRoot& root, bool income, bool balance, bool cashFlow);
