// Test tooling shared by the headless runner and the benchmarks: armies sent
// out of crowded bases, so that computer countries have divisions to move.
#pragma once

// Every owned base with two or more standing divisions sends all but its
// first (lowest id) out onto a free land cell around it, as attackers.
void SendOutAllButOneDivision();
