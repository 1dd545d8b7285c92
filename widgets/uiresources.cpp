#include "uiresources.h"

#include <QtGlobal>

// Q_INIT_RESOURCE must stand outside any namespace.
static void initAll()
{
    Q_INIT_RESOURCE(style);
    Q_INIT_RESOURCE(graphics);
    Q_INIT_RESOURCE(translations);
}

void initUiResources()
{
    static const bool done = (initAll(), true);
    Q_UNUSED(done)
}
