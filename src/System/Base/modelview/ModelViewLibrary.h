#pragma once

// Registers what this library offers by name. Called once from the main block, in layer order.
void RegisterModelView();
