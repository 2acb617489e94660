/*
 * Defines the address interface's virtual destructor out of line.
 */
#include "reports/data/ZolAddress.h"

IZolAddress::~IZolAddress() = default;
