var r, i: Integer; x: Double;
begin
  for r := 1 to 60 do
  begin
    x := 0;
    for i := 1 to 1000000 do x := x + i * 0.5;
  end;
  if x <> 250000250000 then RaiseException(erCustomError, 'Real: ' + FloatToStr(x));
end.
