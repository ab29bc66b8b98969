#include "world/world_objects.h"

WorldList g_worldList;
LightList g_lightSourceList;
AnimatedList g_animatedObjectList;
CanopyList g_canopyList;
MultiComponentObjectList g_multiComponentList;
ServerObjectList g_serverObjectList;
MobileList g_mobileList;
PreviewList g_previewObjectList;
PlayerMobile* g_player = nullptr;
int32_t g_mobileCount = 0;
int32_t g_personalLightLevel = 0;
