// Errors raised and caught in a loop, with a clean-up part around each step.
procedure Emit(const s: string);
var
  l: TStringList;
begin
  l := TStringList.Create;
  try
    l.Text := s;
    l.SaveToFile('result.txt');
  finally
    l.Free;
  end;
end;

function Checked(i: Integer): Integer;
begin
  if i mod 7 = 0 then RaiseException(erCustomError, 'bad ' + IntToStr(i));
  Result := i mod 13;
end;

var
  i, good, failed, cleanups, sum: Integer;
begin
  good := 0;
  failed := 0;
  cleanups := 0;
  sum := 0;
  for i := 1 to 1200000 do
    try
      try
        sum := sum + Checked(i);
        good := good + 1;
      finally
        cleanups := cleanups + 1;
      end;
    except
      failed := failed + 1;
      sum := sum + Length(ExceptionParam);
    end;
  Emit('good ' + IntToStr(good) + ' failed ' + IntToStr(failed) + ' cleanups ' + IntToStr(cleanups) + ' sum ' +
    IntToStr(sum));
end.
