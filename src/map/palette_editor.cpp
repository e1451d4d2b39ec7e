// The colour set editor (to come).
