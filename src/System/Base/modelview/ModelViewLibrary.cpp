#include "System/Base/modelview/ModelViewLibrary.h"

void RegisterModelView()
{
}
