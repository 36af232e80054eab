-- At every running frame: the ball moves along its arc with the trail behind it, every emitter
-- steps, and the camera draws them all.
t0013 = { 19, "tick" }

frame = 0

function f0013(event)
  if frame == 0 then
    VkgKivMainBallTrailInit(0, 320)
  end
  frame = frame + 1
  local x = -360 + 14 * frame
  local k = x / 360
  VkgKivMainBallTrailEvolve(0, x, 215 + 60 * (1 - k * k), 400)
  for g = 256, 291 do
    VkgParticleEvolve(g)
  end
  VkgCameraClear(17, true, true)
  VkgCameraRenderBegin(17)
  for g = 256, 291 do
    VkgParticleRender(g)
  end
  VkgParticleRender(320)
  VkgCameraRenderEnd(17)
end
