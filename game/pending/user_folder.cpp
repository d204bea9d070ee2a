// STUB: replaced by the data-folder module's data_open_user_folder when it
// is merged; until then "--open-home" opens nothing.
#include "game/pending/user_folder.h"

int data_open_user_folder()
{
    return 0;
}
