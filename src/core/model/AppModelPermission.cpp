#include "core/model/AppModel.h"
#include "platform/InputPermission.h"

namespace dorvali {

void AppModel::requestPermission()
{
    InputPermission *permission = services_.permission;
    if (!permission)
        return;
    permission->request();
    if (permission->preflight() || permission->probe())
        return;
    permission->openSettings();
}

} // namespace dorvali
