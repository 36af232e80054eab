-- At every running frame the camera clears the screen and the movie draws its next due frame.
t0011 = { 17, "tick" }

function f0011(event)
  VkgCameraClear(48, true, true)
  VkgCameraRenderBegin(48)
  VkgMovieRender(32)
  VkgCameraRenderEnd(48)
end
