// The Linux layer: the machine services the clock program expects of a PC
// (system clock, keyboard, 80x25 text console, speaker and delay, program
// end with an exit-handler chain, hardware queries, data files, video
// services and display memory), one header a service, all of them here.
// Everything above this layer talks to the machine only through these
// functions.
//
// The presentation is pluggable through the seam (platform/seam.h): the
// headless, window and terminal presentations live in libraries of their
// own, and a program hands the ones it offers to initialise.  They differ
// only in how keys arrive, how the screen is shown and how time passes;
// the console model, the display memory and the exit chain are shared.
#pragma once

#include "platform/start.h"
#include "platform/clock.h"
#include "platform/keys.h"
#include "platform/console.h"
#include "platform/speaker.h"
#include "platform/exit.h"
#include "platform/hardware.h"
#include "platform/files.h"
#include "platform/video.h"
#include "platform/trace.h"
#include "platform/pacing.h"
#include "platform/settingsfile.h"
