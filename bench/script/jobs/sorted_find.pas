{ Look-ups in a sorted list; the list is sorted once, after its lines are added. }
var
  keys: TStringList;
  i, index, hits: Integer;
begin
  keys := TStringList.Create;
  try
    for i := 1 to 20000 do
      keys.Add('K' + IntToStr(i * 7919 mod 100003));
    keys.Sorted := True;
    hits := 0;
    for i := 1 to 1000000 do
      if keys.Find('K' + IntToStr(i mod 50000 * 2 + 1), index) then hits := hits + 1;
  finally
    keys.Free;
  end;
  if hits <> 200000 then RaiseException(erCustomError, 'Sorted find: ' + IntToStr(hits));
end.
