-- The birth area of a scripted emitter: slot n on a ring of eight points around the emitter.
t0030 = { 48, "birth" }

ring = { { 30, 0, 0 }, { 21, 21, 0 }, { 0, 30, 0 }, { -21, 21, 0 }, { -30, 0, 0 }, { -21, -21, 0 },
         { 0, -30, 0 }, { 21, -21, 0 } }

function f0030(emitter, n)
  local k = n
  while k >= 8 do
    k = k - 8
  end
  local p = ring[k + 1]
  return p[1], p[2], p[3]
end
