#pragma once

// The message records of the command chain belong to the platform's message layer.
#include "platform/Messages.h"
