-- The card test's root script: nothing to set up but the card member's identifier.
t0001 = { 1, "root" }

card = 32
