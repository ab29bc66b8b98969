#include "world/multi_preview.h"

void CreateMultiPreview() {}
void DestroyMultiPreview() {}
