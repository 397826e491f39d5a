// The computer's turn.
#pragma once

void RunComCountryTurn();  // scene 1 while another country acts
