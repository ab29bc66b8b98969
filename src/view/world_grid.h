// The grid of cell lists of drawable objects around the view.
#pragma once

void ClearWorldGrid();
void InitWorldView();
