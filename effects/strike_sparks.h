// The spark bursts a weapon strike leaves where it lands. Each puts generic
// sprites at the hit point (moved by the running record's ScaleRate and
// ScaleRateY, and jittered, where noted) with ten standard particles, and
// returns the main sprite's index, on which the caller sets the hit sound.
// A sprite the full pool cannot take is dropped; the rest are still made.
#pragma once

// Turns the directed sprite at index (kNoEffect: nothing) into a spark
// particle: image 57 of the blend and tint, no growth or spin, fading out.
void MakeSparkParticle(int index, int blend, int tint);

// Flash with end images, a ring at 60 percent. Mode is not read.
int SpawnStrikeSpark032(int x, int y, int scale, int delay, int duration, int tint, int angle,
                        int mode);
// A ring at 70 percent; modes 1 and 2 add a streak across the running
// record's angle, mode 2 without jitter. Angle is not read.
int SpawnStrikeSpark035(int x, int y, int scale, int delay, int duration, int tint, int angle,
                        int mode);
// A growing flash, a ring at 110 percent. Mode is not read.
int SpawnStrikeSpark039(int x, int y, int scale, int delay, int duration, int tint, int angle,
                        int mode);
// A burst with its end image; mode 1 adds six darkening glints.
int SpawnStrikeSpark043(int x, int y, int scale, int delay, int duration, int tint, int angle,
                        int mode);
// The burst of SpawnStrikeSpark043 without glints.
int SpawnStrikeSpark047(int x, int y, int scale, int delay, int duration, int tint);
// A ring at the point itself; mode 1 adds a blast flash, a glow and 16 shards.
int SpawnStrikeSpark052(int x, int y, int scale, int delay, int duration, int tint, int angle,
                        int mode);
// A ring at the point itself; mode 1 adds a larger burst and returns it.
int SpawnStrikeSpark055(int x, int y, int scale, int delay, int duration, int tint, int angle,
                        int mode);
// A bolt dropped above TargetUnit's side (units 1-6: x 410-570, else 188-348)
// with ground glows, eight fast particles and a ground flash. The bolt's
// thunder plays unless noSound is 1. Returns the ground flash's index (the
// bolt is not returned). Record is not read.
int SpawnStrikeSpark067(int record, int delay, int tint, int noSound);
