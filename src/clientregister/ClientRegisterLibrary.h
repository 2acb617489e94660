#pragma once

// Registers what this library offers: the personal-number rules behind the base library's number
// check and language set-up, the company-register answers' XML classes and the company-register
// manager. Called once from the main block, in layer order.
void RegisterClientRegister();
