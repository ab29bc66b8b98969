// The placement preview.
#pragma once

void CreateMultiPreview();
void DestroyMultiPreview();
