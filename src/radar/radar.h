// The radar window: the simulator's run of one exercise.
#pragma once

#include <string>

void RADAR(const std::string& exercise, const std::string& trainee);
