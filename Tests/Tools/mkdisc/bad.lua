function f0001( -- never closed
