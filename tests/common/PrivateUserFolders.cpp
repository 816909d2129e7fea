// The per-user folders of a test's own.
#include "tests/common/PrivateUserFolders.h"

PrivateUserFolders::PrivateUserFolders()
    : fRuntimeVariable("XDG_RUNTIME_DIR", fRuntime.Path()),
      fConfigVariable("XDG_CONFIG_HOME", fConfig.Path()),
      fDataVariable("XDG_DATA_HOME", fData.Path()), fCacheVariable("XDG_CACHE_HOME", fCache.Path())
{
}
