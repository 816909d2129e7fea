// The images among the running program's resources: 'RAWT' resources holding a
// flattened archive of a BBitmap or a BPicture, under a four-character id.
#pragma once

#include "platform/support/SupportDefs.h"

class BBitmap;
class BPicture;

// The bitmap under `id`, or nullptr when there is none, it is not a flattened
// message, or it holds another class. The caller owns the result.
BBitmap* GetAppBitmap(uint32 id);
// The same for pictures.
BPicture* GetAppPicture(uint32 id);
