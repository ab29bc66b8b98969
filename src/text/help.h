// Help index and help window.
#pragma once

void InitHelp();
