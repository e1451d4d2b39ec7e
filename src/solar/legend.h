// The legend line: the sun's position, the date and time, and the
// observer's sunrise, sunset, azimuth and elevation, written on the
// drawing page at the end of every pass.
#pragma once
