#pragma once
// Every part of the engine's UI, for code that builds or reads whole screens.
#include "platform/ui/Image.h"
#include "platform/ui/Label.h"
#include "platform/ui/FadeGroup.h"
#include "platform/ui/ClipRect.h"
#include "platform/ui/HoleMask.h"
#include "platform/ui/Stacks.h"
#include "platform/ui/ScrollView.h"
#include "platform/ui/Dropdown.h"
#include "platform/ui/ParticleBurst.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/SpriteInfo.h"
