-- Called at every running frame; the global it calls does not exist.
t0011 = { 17, "broken" }

function f0011(event)
  NoSuchGlobal()
end
